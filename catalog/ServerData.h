// SPDX-License-Identifier: MIT
#pragma once

#include "catalog/ShortString.h"
#include "platform/RecordFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>

constexpr int MaxServers = 10;

// The one record the program remembers, laid out byte for byte as the data file stores it.
struct TServerData {
    TShortString<80> GamePath;
    TShortString<20> CurrentServer;
    TSlotArray<TShortString<20>, MaxServers> ServerNames;
    TSlotArray<TShortString<200>, MaxServers> ServerIPs;
};

static_assert(std::is_standard_layout_v<TServerData> && std::is_trivially_copyable_v<TServerData>);
static_assert(sizeof(TServerData) == 2322, "the data file's record is 2322 bytes");
static_assert(offsetof(TServerData, GamePath) == 0);
static_assert(offsetof(TServerData, CurrentServer) == 81);
static_assert(offsetof(TServerData, ServerNames) == 102);
static_assert(offsetof(TServerData, ServerIPs) == 312);

constexpr std::size_t ServerRecordSize = sizeof(TServerData);

// The data file's fixed place on the game's machine.
inline constexpr const char* ServerFilePath = "C:\\WINDOWS\\Vantorel.dat";

enum class TFileState { Unbound, BoundClosed, Open, Closed };

// The program's one handle on the data file.
struct TServerFile {
    TFileState State = TFileState::Unbound;
    std::string DosPath;
    std::optional<platform::RecordFile> File; // present once bound
    // Why the last save failed, until someone takes it.
    std::optional<std::string> SaveFailure;
    // The record as the file held it when last read or written: a file that holds another
    // now was written by someone else since (another window, a command).
    TServerData OnDisk{};
};

extern TServerData ServerData;
extern TServerFile ServerFile;

// Reads the record, or on the first run creates the data file with the factory catalogue.
// Throws EFCreateError "Cannot create file C:\WINDOWS\Vantorel.dat" when it cannot be made;
// the reason goes to the standard error stream, and when the Wine prefix itself is unusable
// that reason follows the text. Only a regular file is read or written: anything else at
// the path (a FIFO, a device) is a failed open and failed saves, each with its reason.
void LoadServerData();

// Reads the data file again when someone else has written it since this program last read
// or wrote it, so that a change is made to what the file holds now. Returns whether
// ServerData was replaced; a file that cannot be read leaves it as it is.
bool ReloadServerDataIfReplaced();

// Where the data file's content is on the host, once it is bound; empty otherwise.
std::string ServerFileHostPath();

// Writes the whole record as the data file's only record. A failure leaves the file as it
// was and the change in memory; "Cannot save file C:\WINDOWS\Vantorel.dat: " and the
// reason wait in ServerFile.SaveFailure. Returns whether the record is on disk.
bool SaveServerData();

void CloseServerFile();

// The reason of the last failed save, once; empty when every save since worked.
std::optional<std::string> TakeSaveFailure();
