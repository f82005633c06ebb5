// The desktop's browser through QDesktopServices (Browser.h).
#include "desktop/Browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

// Hands a URL to the opener held in one function-local static, made at first use and shared by the
// whole process, or to QDesktopServices while that opener is empty.
std::function<bool(const std::string&)>& Installed()
{
    static std::function<bool(const std::string&)> opener;
    return opener;
}

}  // namespace

bool OpenInBrowser(const std::string& url)
{
    if (const auto& opener = Installed()) return opener(url);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void SetBrowser(std::function<bool(const std::string& url)> opener) { Installed() = std::move(opener); }

std::string FileUrl(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace platform
