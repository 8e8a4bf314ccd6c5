// The extension set's parsing, shared with its tests.
#pragma once

#include <functional>
#include <set>
#include <string>

typedef std::set<std::string, std::less<>> ExtensionSet;

// Inserts every whitespace-separated token of list (null adds nothing); duplicates are kept once.
void insertExtensionTokens(const char* list, ExtensionSet& extensions);
