#pragma once

// The fallback for a content host that cannot listen on port 80: the item files go straight into the client's
// cache folder (the program folder's "cache/"), where the client finds each one with the hash the item data
// names and so asks for none of them.

#include <string>
#include <vector>

#include "tools/localserver/LocalItems.h"

// Writes every file under cacheDir by its name, making the folders it needs. False (with the reason) when one
// could not be written.
bool PlaceItemFiles(const std::string& cacheDir, const std::vector<LocalItemFile>& files, std::string* error);
