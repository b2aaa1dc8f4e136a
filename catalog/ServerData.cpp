#include "catalog/ServerData.h"

#include "catalog/DefaultServers.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/wine/Prefix.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TServerData ServerData{};
TServerFile ServerFile{};

namespace {

void CloseDescriptor() {
    if (ServerFile.Descriptor >= 0) {
        close(ServerFile.Descriptor);
        ServerFile.Descriptor = -1;
    }
}

void ReadRecord(int fd) {
    auto* bytes = reinterpret_cast<char*>(&ServerData);
    std::size_t done = 0;
    while (done < ServerRecordSize) {
        ssize_t n = pread(fd, bytes + done, ServerRecordSize - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // a short file: the rest stays zero
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void LoadServerData() {
    CloseDescriptor();
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    platform::wine::EnsurePrefixSetUp();
    auto host = platform::wine::MapDosPath(ServerFilePath);
    if (host && platform::FileExists(*host)) {
        ServerFile.DosPath = ServerFilePath;
        ServerFile.HostPath = *host;
        ServerFile.State = TFileState::BoundClosed;
        int fd = open(host->c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ReadRecord(fd);
            ServerFile.Descriptor = fd;
            ServerFile.State = TFileState::Open;
        } else if (int readOnly = open(host->c_str(), O_RDONLY | O_CLOEXEC); readOnly >= 0) {
            // A file we may not write still holds the user's catalogue: show it.
            ReadRecord(readOnly);
            close(readOnly);
        }
        return;
    }
    int fd = host ? open(host->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666) : -1;
    if (fd < 0) {
        throw EFCreateError(std::string("Cannot create file ") + ServerFilePath);
    }
    close(fd);
    ServerFile.DosPath = ServerFilePath;
    ServerFile.HostPath = *host;
    ServerFile.State = TFileState::BoundClosed;
    SetDefaultServers();
}

bool SaveServerData() {
    if (ServerFile.State == TFileState::Unbound) {
        return false; // the file could not be created at start, which was reported then
    }
    CloseDescriptor();
    ServerFile.State = TFileState::BoundClosed;
    std::string error =
        platform::ReplaceFileContents(ServerFile.HostPath, &ServerData, ServerRecordSize);
    if (!error.empty()) {
        ServerFile.SaveFailure = "Cannot save file " + ServerFile.DosPath + ": " + error;
        return false;
    }
    int fd = open(ServerFile.HostPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ServerFile.Descriptor = fd;
        ServerFile.State = TFileState::Open;
    }
    return true;
}

void CloseServerFile() {
    if (ServerFile.State == TFileState::Open) {
        CloseDescriptor();
        ServerFile.State = TFileState::Closed;
    }
}

std::optional<std::string> TakeSaveFailure() {
    std::optional<std::string> failure;
    failure.swap(ServerFile.SaveFailure);
    return failure;
}
