// Whole-file reads and writes for documents and settings files.
//
// Saving never leaves a half-written file in place of a good one: the bytes go to a
// temporary file beside the target, which is flushed to the disk and only then renamed over
// the target. A failure at any step (the folder refuses new files, the disk is full, the
// program is killed) leaves the previous file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file. Raises FileOpenError ("Impossible d'ouvrir le fichier ...") when it
// cannot be opened.
std::vector<std::uint8_t> LoadFile(const std::string& path);

// Replaces (or creates) path with bytes. Raises FileCreateError ("Impossible de créer le
// fichier ...") with the system's reason and, when a file was there before, the words saying
// that it was left unchanged. A symbolic link is followed: the file it names is replaced.
void SaveFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The sentence added to the error when a previous file was kept.
extern const char* const kPreviousFileKept;

}  // namespace platform
