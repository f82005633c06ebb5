// Whole-file reads and writes for documents and settings files.
//
// Reading takes only regular files, opened without blocking (a named pipe, a device or a
// socket behind any name is refused at once, from what was opened, not from the name) and
// never more bytes than the limit of what is read: memory stays under twice that limit.
// Every refusal is one French message naming the file and the reason.
//
// Saving never leaves a half-written file in place of a good one: the bytes go to a
// temporary file beside the target, which is flushed to the disk and only then renamed over
// the target. A failure at any step (the folder refuses new files, the disk is full, the
// program is killed) leaves the previous file as it was.
//
// The temporary file of a save is "." + the start of the target's name (shortened so that
// the whole name fits the file system's 255 bytes) + ".qortmp" + six letters or digits,
// locked for as long as it has that name. What killed saves left behind is removed by any
// later save into the same folder: files of that pattern, of our own, that no live save
// holds locked and that are older than the save's start. Nothing else in the folder is
// touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The most bytes the program reads from each kind of file: far above what a class uses,
// far below what would exhaust a school machine's memory.
constexpr std::uint64_t kMebibyte = 1024u * 1024u;
constexpr std::uint64_t kDocumentFileLimit = 64 * kMebibyte;  // documents and situations
constexpr std::uint64_t kTextFileLimit = 32 * kMebibyte;      // imported texts (.txt, .docx, .odt)
constexpr std::uint64_t kSettingsFileLimit = 4 * kMebibyte;   // settings, dictionaries, the beep

// Opens path for reading without blocking and checks what was opened: a regular file of at
// most maxBytes. Returns the descriptor (blocking again, close-on-exec). Raises FileOpenError
// with the system's reason when it cannot be opened, or with the refusal (a folder, not a
// file, too large).
int OpenRegularFile(const std::string& path, std::uint64_t maxBytes);

// Reads the whole file, at most maxBytes (a file that grows past it while it is read is
// refused too). Raises FileOpenError as OpenRegularFile does.
std::vector<std::uint8_t> LoadFile(const std::string& path, std::uint64_t maxBytes);

// The refusals' messages.
std::string NotAFileMessage(const std::string& path);
std::string FolderMessage(const std::string& path);
std::string TooLargeMessage(const std::string& path, std::uint64_t size, std::uint64_t maxBytes);

// Replaces (or creates) path with bytes. Raises FileCreateError ("Impossible de créer le
// fichier ...") with the system's reason and, when a file was there before, the words saying
// that it was left unchanged. A symbolic link is followed: the file it names is replaced,
// and the leftovers removed are those beside that file.
void SaveFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The sentence added to the error when a previous file was kept.
extern const char* const kPreviousFileKept;

}  // namespace platform
