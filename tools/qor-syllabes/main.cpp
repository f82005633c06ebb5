// qor-syllabes: the syllables of French words as the program colours them, for whoever checks
// the rules. Reads lines from standard input (UTF-8, or Windows-1252 when a line is no
// UTF-8) and prints each one with its words cut into their written syllables, parted by "-":
//
//   qor-syllabes          école        ->  é-co-le
//   qor-syllabes --oral   école        ->  é-cole
//   qor-syllabes --sons   chocolat     ->  [ch]ocola(t)
//
// --sons prints the complex graphemes in brackets and the silent letters in parentheses.
// Whatever is not a letter is printed as it stands, so a line may hold several words
// ("ils chantent", "l'école"). The exceptions come from the program's data file
// "syllabes.txt" (found as the program finds it), or from the file given with
// --exceptions FILE. Exit status 2 on a bad argument or an unreadable exceptions file.
#include "platform/Win1252.h"
#include "view/FrenchSyllables.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    enum { Written, Oral, Sounds } form = Written;
    std::string exceptionsPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--oral") {
            form = Oral;
        } else if (a == "--sons") {
            form = Sounds;
        } else if (a == "--exceptions" && i + 1 < argc) {
            exceptionsPath = argv[++i];
        } else {
            std::cerr << "usage : qor-syllabes [--oral | --sons] [--exceptions FICHIER] < mots\n";
            return 2;
        }
    }
    const syllables::Syllabifier* syllabifier = &syllables::ProgramSyllabifier();
    syllables::Syllabifier given;
    if (!exceptionsPath.empty()) {
        std::ifstream file(exceptionsPath, std::ios::binary);
        if (!file) {
            std::cerr << "qor-syllabes : impossible de lire le fichier \"" << exceptionsPath << "\"\n";
            return 2;
        }
        std::ostringstream text;
        text << file.rdbuf();
        given = syllables::Syllabifier(syllables::ParseExceptions(text.str()));
        syllabifier = &given;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string text = platform::IsValidUtf8(line) ? platform::Utf8ToWin1252(line) : line;
        std::string out;
        int at = 0;
        for (const syllables::TextWord& w : syllables::WordsOf(text)) {
            out += text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(w.start - at));
            const std::string word = text.substr(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.length));
            out += form == Sounds ? syllabifier->Sounds(word, w.verbEnding) : syllabifier->Hyphenated(word, form == Oral, w.verbEnding);
            at = w.start + w.length;
        }
        out += text.substr(static_cast<std::size_t>(at));
        std::cout << platform::Win1252ToUtf8(out) << '\n';
    }
    return 0;
}
