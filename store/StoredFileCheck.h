// The check of a whole document or situation file before any of it is taken: whether the
// bytes are one of ours at all, and whether every block is there to its declared end.
//
//   Foreign  the header word or the options block's version is none this program writes:
//            the file is not a document (a text, a picture, a program renamed ".qor"), or
//            it is too short to say; nothing of it is read.
//   Whole    every block is read to its declared end and nothing follows the last one.
//   Damaged  ours, but a block ends early, a count or a length runs past the data or is
//            negative, a version is newer than any this program writes, or bytes follow
//            the last block: the file is read only as far as it goes.
//
// The check walks the layout alone (store/Documents.h): it allocates nothing and reads no
// byte outside the data, whatever the counts say, so any bytes at all can be given to it.
#pragma once

#include <cstdint>
#include <span>

enum class StoredFileKind { Document, Situation };
enum class StoredFileVerdict { Foreign, Whole, Damaged };

StoredFileVerdict CheckStoredFile(std::span<const std::uint8_t> bytes, StoredFileKind kind);
