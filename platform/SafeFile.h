// Whole-file reads and writes for documents and settings files.
//
// Saving never leaves a half-written file in place of a good one: the bytes go to a
// temporary file beside the target, which is flushed to the disk and only then renamed over
// the target. A failure at any step (the folder refuses new files, the disk is full, the
// program is killed) leaves the previous file as it was.
//
// The temporary file of a save of "name" is ".name.XXXXXX" (six letters or digits), locked
// for as long as it has that name. One that a killed save left behind is removed by the
// next save of the same file: a file of that exact pattern, of our own, that no live save
// holds locked. Nothing else in the folder is touched.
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
// that it was left unchanged. A symbolic link is followed: the file it names is replaced,
// and the leftovers removed are those beside that file.
void SaveFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The sentence added to the error when a previous file was kept.
extern const char* const kPreviousFileKept;

}  // namespace platform
