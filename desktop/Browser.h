// Pages shown in the desktop's web browser (the teacher's guide). The program hands the
// browser a URL through the one opener installed here: the desktop's own, or a test's double
// that remembers what it was handed.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Shows url in the desktop's browser; false when the desktop could not.
bool OpenInBrowser(const std::string& url);

// Installs an opener in place of the desktop's; an empty one gives the desktop's back.
void SetBrowser(std::function<bool(const std::string& url)> opener);

// The file: URL of a local file's path.
std::string FileUrl(const std::string& path);

}  // namespace platform
