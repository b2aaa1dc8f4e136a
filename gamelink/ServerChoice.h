// SPDX-License-Identifier: MIT
#pragma once

// What the window and the command line both do with the catalogue and the game's setting.

// The catalogue as the program starts with it: read (made with the factory catalogue on the
// first run), and the last entry whose address list is the game's setting made current.
// Throws as LoadServerData and ReadGameServerSetting do.
void LoadCatalogueForGame();

// Chooses a listed entry: the game's setting gets its address list, then it becomes the
// current entry and is saved. When the setting cannot be written this throws and nothing
// has changed.
void UseServer(int slot);
