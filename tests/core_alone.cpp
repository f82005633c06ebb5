// The core library on its own, with no application object and nothing of the desktop linked:
// a document is prepared on the fixed-metrics host (typed, highlighted, cut after its
// punctuation, one edit undone), written and read back into a second view. The program exits
// with 0 only when the second view holds what the first one wrote. tools/check-core-link.sh
// runs it after checking what it loads.
#include "ProgramSet.h"
#include "TestHost.h"
#include "store/Documents.h"
#include "view/Editor.h"

#include <cstdio>

int main()
{
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    host.view = &view;
    view.SetText("Le chat dort, le chien aussi.\r");
    view.ApplyHighlight(4, 7, platform::MakeColor(255, 255, 0));
    view.CutPunctuation();
    view.SetCaret(1);
    view.HandleKeyPress('X');
    view.Undo();

    platform::MemoryStream bytes;
    WriteDocumentTo(bytes, view, program.Parts());
    bytes.Seek(0);
    ProgramSet other;
    TestHost otherHost;
    TEditeur read(otherHost, other.Services());
    ReadDocumentFrom(bytes, read, other.Parts());

    bool same = read.text() == "Le chat dort, le chien aussi.\r" && read.text() == view.text() &&
                read.charStyles() == view.charStyles() && read.styles().size() == 2 && view.cuts().size() == 1 &&
                read.cuts().size() == view.cuts().size();
    for (std::size_t i = 0; same && i < read.cuts().size(); ++i) same = read.cuts()[i].position == view.cuts()[i].position;
    if (!same) {
        std::fprintf(stderr, "the document read back differs from the one written\n");
        return 1;
    }
    std::printf("the core prepared, wrote and read a document on its own\n");
    return 0;
}
