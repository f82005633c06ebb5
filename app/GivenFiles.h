// The files given on the command line: "qor FILE", which is also how a desktop starts the
// program for a document opened from its file manager (the desktop entry's "qor %F").
//
// The program takes file names and nothing else. Qt takes its own options first (the
// application object removes "-platform", "-style" and the others from the arguments); of
// what is left, an argument that begins with "-" is an option, which is not taken, and
// everything after "--" is a file name. The first file is opened as the matching command
// opens it: a ".qor" or ".brv" document is read ("Ouvrir"), a ".hst" situation restored
// ("Restaure la situation"), a ".txt" text imported ("Importer fichier \"txt\""), the
// extension compared in any case. Another extension is not opened. One message tells the
// user, in French, what was not taken: the other files, the options, a file of a kind the
// program does not open.
// A second start while the program runs is a second program with a window of its own.
//
// Invariants: at most one file is opened; an error of that file goes to the error box and
// the window stays, with the empty document; nothing is asked (the document is empty at
// start-up).
#pragma once

#include <string>
#include <vector>

class TFqor;

struct GivenArguments {
    std::vector<std::string> files;    // UTF-8, in the order given
    std::vector<std::string> options;  // the arguments that are no file names
};

// The arguments after the program's name, sorted into files and options.
GivenArguments SortArguments(const std::vector<std::string>& arguments);

// What the program does with a file given to it.
enum class GivenKind { Document, Situation, Text, Unknown };
GivenKind KindOfGivenFile(const std::string& path);

// The message about what was not taken; empty when everything was. firstKind is the kind of
// the first file, when there is one.
std::string NotTakenMessage(const GivenArguments& given, GivenKind firstKind);

// Opens the first file in window (relative names are taken from the current folder), then
// refreshes the window's commands and shows the message about what was not taken.
void OpenGivenFiles(TFqor& window, const GivenArguments& given);
