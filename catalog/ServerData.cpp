// SPDX-License-Identifier: MIT
#include "catalog/ServerData.h"

#include "catalog/DefaultServers.h"
#include "platform/Exception.h"

TServerData ServerData{};
TServerFile ServerFile{};

void LoadServerData() {
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    platform::RecordFile file(ServerFilePath);
    if (file.Exists()) {
        ServerFile.DosPath = ServerFilePath;
        ServerFile.State = TFileState::BoundClosed;
        if (auto read = file.OpenAndRead(&ServerData, ServerRecordSize); !read) {
            // Nothing is reported to the player: the catalogue shows what could be read.
            platform::ReportReason(std::string("Cannot open file ") + ServerFilePath, read.Error());
        }
        if (file.Held()) {
            ServerFile.State = TFileState::Open;
        }
        ServerFile.File.emplace(std::move(file));
        return;
    }
    if (auto created = file.CreateEmpty(); !created) {
        std::string text = std::string("Cannot create file ") + ServerFilePath;
        platform::ReportReason(text, created.Error());
        if (const auto& problem = file.SetupProblem()) {
            // No machine to create it on: the player needs to see why (the prefix, Wine's words).
            throw EFCreateError(text + ": " + problem->Text());
        }
        throw EFCreateError(text);
    }
    ServerFile.DosPath = ServerFilePath;
    ServerFile.State = TFileState::BoundClosed;
    ServerFile.File.emplace(std::move(file));
    SetDefaultServers();
}

bool SaveServerData() {
    if (ServerFile.State == TFileState::Unbound) {
        return false; // the file could not be created at start, which was reported then
    }
    auto saved = ServerFile.File->Replace(&ServerData, ServerRecordSize);
    ServerFile.State = ServerFile.File->Held() ? TFileState::Open : TFileState::BoundClosed;
    if (!saved) {
        ServerFile.SaveFailure =
            "Cannot save file " + ServerFile.DosPath + ": " + saved.Error().Text();
        platform::ReportReason("Cannot save file " + ServerFile.DosPath, saved.Error());
        return false;
    }
    return true;
}

void CloseServerFile() {
    if (ServerFile.State == TFileState::Open) {
        ServerFile.File->Close();
        ServerFile.State = TFileState::Closed;
    }
}

std::optional<std::string> TakeSaveFailure() {
    std::optional<std::string> failure;
    failure.swap(ServerFile.SaveFailure);
    return failure;
}
