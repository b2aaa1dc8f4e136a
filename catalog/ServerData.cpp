// SPDX-License-Identifier: MIT
#include "catalog/ServerData.h"

#include "catalog/DefaultServers.h"
#include "platform/Exception.h"

#include <cstring>

TServerData ServerData{};
TServerFile ServerFile{};

namespace {

// Compares every byte of both records, the unused characters after each length included. The
// static_asserts leave no padding in the 2322 bytes, so two records with the same texts but
// different leftover bytes count as different.
bool SameRecord(const TServerData& a, const TServerData& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Both globals are reset first, so a read that fails leaves a zeroed record and an Unbound handle
// rather than what an earlier call held.
void LoadServerData() {
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    platform::RecordFile file(ServerFilePath);
    if (file.Exists()) {
        // A problem with the prefix is reported but does not stop the read.
        if (const auto& problem = file.SetupProblem()) {
            platform::ReportReason("setting up the Wine prefix", *problem);
        }
        ServerFile.DosPath = ServerFilePath;
        ServerFile.State = TFileState::BoundClosed;
        // Nothing is reported to the player: the catalogue shows what could be read.
        if (auto read = file.OpenAndRead(&ServerData, ServerRecordSize); !read) {
            platform::ReportReason(std::string("Cannot open file ") + ServerFilePath, read.Error());
        }
        // State follows whether the handle stayed open after the read; a BoundClosed file is still
        // read and written by the later reload and save calls.
        if (file.Held()) {
            ServerFile.State = TFileState::Open;
        }
        // OnDisk takes whatever was read, so the first reload sees a change only when the file's
        // bytes differ from this record.
        ServerFile.OnDisk = ServerData;
        ServerFile.File.emplace(std::move(file));
        return;
    }
    // On failure the handle is never bound and the exception leaves the program without a data
    // file.
    if (auto created = file.CreateEmpty(); !created) {
        std::string text = std::string("Cannot create file ") + ServerFilePath;
        if (const auto& problem = file.SetupProblem()) {
            // No machine to create it on: the player needs to see why (the prefix, Wine's words).
            platform::ReportReason(text, *problem);
            throw EFCreateError(text + ": " + problem->Text());
        }
        platform::ReportReason(text, created.Error());
        throw EFCreateError(text);
    }
    ServerFile.DosPath = ServerFilePath;
    ServerFile.State = TFileState::BoundClosed;
    ServerFile.File.emplace(std::move(file));
    // Binding comes first because SaveServerData returns false while the state is Unbound.
    SetDefaultServers();
}

bool ReloadServerDataIfReplaced() {
    // Closed means CloseServerFile ran; the file is then not reopened here.
    if (ServerFile.State == TFileState::Unbound || ServerFile.State == TFileState::Closed) {
        return false;
    }
    TServerData now{};
    auto read = ServerFile.File->OpenAndRead(&now, ServerRecordSize);
    // The state follows whether the handle was kept, whatever the read's outcome.
    ServerFile.State = ServerFile.File->Held() ? TFileState::Open : TFileState::BoundClosed;
    if (!read) {
        return false; // gone or unreadable: the next save puts ours back
    }
    // When another writer changed the file, its record replaces ServerData wholesale, including a
    // change that a failed save left only in memory.
    if (SameRecord(now, ServerFile.OnDisk)) {
        return false;
    }
    ServerData = now;
    ServerFile.OnDisk = now;
    return true;
}

std::string ServerFileHostPath() {
    return ServerFile.File ? ServerFile.File->HostPath().string() : std::string();
}

bool SaveServerData() {
    if (ServerFile.State == TFileState::Unbound) {
        return false; // the file could not be created at start, which was reported then
    }
    // Only Unbound is refused, so a Closed file is still written here.
    auto saved = ServerFile.File->Replace(&ServerData, ServerRecordSize);
    ServerFile.State = ServerFile.File->Held() ? TFileState::Open : TFileState::BoundClosed;
    if (!saved) {
        std::string failure =
            "Cannot save file " + ServerFile.DosPath + ": " + saved.Error().Text();
        if (ServerFile.SaveFailure != failure) { // the same one not yet told is told once
            platform::ReportReason("Cannot save file " + ServerFile.DosPath, saved.Error());
        }
        // Kept even when not reported again, so TakeSaveFailure still yields it.
        ServerFile.SaveFailure = std::move(failure);
        return false;
    }
    // OnDisk moves only on success, so after a failed save a reload compares against the last good
    // write.
    ServerFile.OnDisk = ServerData;
    return true;
}

void CloseServerFile() {
    // A BoundClosed file stays BoundClosed; only an open handle is closed and marked Closed.
    if (ServerFile.State == TFileState::Open) {
        ServerFile.File->Close();
        ServerFile.State = TFileState::Closed;
    }
}

std::optional<std::string> TakeSaveFailure() {
    std::optional<std::string> failure;
    // The swap empties SaveFailure, so a second call gets nothing, and the next identical save
    // failure is reported afresh.
    failure.swap(ServerFile.SaveFailure);
    return failure;
}
