/*
 * Keeps typed settings in an INI file through QSettings, each value stored as text behind a tag
 * that tells integers from strings. The constructor checks the file and picks the backing: the
 * file itself, or an INI in a temporary folder when the check failed. Reads, writes and deletes
 * then use that backing alike, and Sync decides what reaches the real path. A write refused by the
 * file's permissions only sets a flag, which the next Sync reports as a failure.
 */
#include "platform/Settings.h"

#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>

namespace platform {

namespace {

// Both tags are part of the stored text: the integer 5 is kept as "dword:5", the string "5" as
// "sz:5". Changing a tag makes values already in users' files raise WrongType.
constexpr char kIntTag[] = "dword:";
constexpr char kStrTag[] = "sz:";

QString GroupOf(const std::string& key)
{
    // Empty parts are dropped, so "\a\\b\" and "a\b" both give the group "a/b".
    QStringList parts;
    for (const QString& p : QString::fromStdString(key).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) parts << p;
    return parts.join(QLatin1Char('/'));
}

QString KeyOf(const std::string& key, const std::string& name)
{
    const QString group = GroupOf(key);
    return group.isEmpty() ? QString::fromStdString(name) : group + QLatin1Char('/') + QString::fromStdString(name);
}

SettingsError WrongType(const std::string& name)
{
    return SettingsError(FormatMessage("Type de données incorrect pour '%s'", {name}));
}

SettingsUser& User()
{
    static SettingsUser user;
    return user;
}

// Why the file at path cannot be taken for settings, or empty (an absent file is fine).
std::string ReadProblemOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return {};
    if (info.isDir()) return "c'est un dossier, pas un fichier";
    if (!info.isFile()) return "ce n'est pas un fichier";
    if (static_cast<std::uint64_t>(info.size()) > kSettingsFileLimit) {
        // Rounded up, so that one byte over the limit shows as 5 Mo and not as 4 Mo of at most 4.
        return "il est trop volumineux (" + std::to_string((info.size() + kMebibyte - 1) / kMebibyte) + " Mo, au plus " +
               std::to_string(kSettingsFileLimit / kMebibyte) + " Mo)";
    }
    // Read as every file is: a regular file only, without blocking, within the limit.
    QByteArray bytes;
    try {
        const std::vector<std::uint8_t> read = LoadFile(path.toStdString(), kSettingsFileLimit);
        bytes = QByteArray(reinterpret_cast<const char*>(read.data()), static_cast<qsizetype>(read.size()));
    } catch (const FileOpenError&) {
        return "il ne peut pas être lu";
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works only as its result becomes a QString, so this must come before hasError. A
    // NUL is valid UTF-8, hence the separate test for it.
    const QString decoded = utf8(bytes);
    if (bytes.contains('\0') || utf8.hasError()) return "il ne contient pas du texte";
    QSettings probe(path, QSettings::IniFormat);
    probe.allKeys();  // the file is parsed on first use
    if (probe.status() != QSettings::NoError) return "son contenu est endommagé";
    return {};
}

bool WritePermitted(const QString& path)
{
    const QFileInfo info(path);
    // Tests the owner's permission bit, not whether this process could write. An absent file
    // passes, since the first save creates it.
    return !info.exists() || (info.permissions() & QFileDevice::WriteOwner);
}

}  // namespace

SettingsStore::SettingsStore(const std::string& path) : path_(path)
{
    const QString file = QString::fromStdString(path);
    readProblem_ = ReadProblemOf(file);
    if (readProblem_.empty()) {
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    } else {
        // The folder is deleted with this object. aside_ is declared before settings_, so on
        // destruction the QSettings goes first and can still write into the folder.
        aside_ = std::make_unique<QTemporaryDir>();
        settings_ = std::make_unique<QSettings>(aside_->filePath(QStringLiteral("qor.ini")), QSettings::IniFormat);
    }
}

void SettingsStore::ReportReadProblem() const
{
    if (readProblem_.empty() || reported_) return;
    // Set before tell runs, so that a dialog which itself reads settings does not report again. It
    // is set even when no tell is installed: SetSettingsUser has to come before the first read.
    reported_ = true;
    if (User().tell) User().tell(FormatMessage(
        "Les réglages n'ont pas pu être lus dans le fichier \"%s\" : %s. Les réglages par défaut sont utilisés.",
        {path_, readProblem_}));
}

// Defined here because the header only declares QSettings and QTemporaryDir, and unique_ptr needs
// the full types to delete them.
SettingsStore::~SettingsStore() = default;

bool SettingsStore::KeyExists(const std::string& key) const
{
    ReportReadProblem();
    const QString group = GroupOf(key);
    if (group.isEmpty()) return true;
    for (const QString& k : settings_->allKeys()) {
        // A key exists only while some value lies under it, at any depth. The slash keeps a stored
        // "a/bc/x" from making "a/b" exist.
        if (k.startsWith(group + QLatin1Char('/'))) return true;
    }
    return false;
}

std::vector<std::string> SettingsStore::KeyNames(const std::string& key) const
{
    ReportReadProblem();
    settings_->beginGroup(GroupOf(key));
    const QStringList groups = settings_->childGroups();
    settings_->endGroup();
    std::vector<std::string> out;
    for (const QString& g : groups) out.push_back(g.toStdString());
    return out;
}

std::vector<std::string> SettingsStore::ValueNames(const std::string& key) const
{
    ReportReadProblem();
    settings_->beginGroup(GroupOf(key));
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    std::vector<std::string> out;
    for (const QString& k : keys) out.push_back(k.toStdString());
    return out;
}

bool SettingsStore::ValueExists(const std::string& key, const std::string& name) const
{
    ReportReadProblem();
    return settings_->contains(KeyOf(key, name));
}

int SettingsStore::ReadInteger(const std::string& key, const std::string& name) const
{
    ReportReadProblem();
    const QString raw = settings_->value(KeyOf(key, name)).toString();
    // A missing value reads as empty text and so raises WrongType too, unlike in ReadString.
    if (!raw.startsWith(QLatin1String(kIntTag))) throw WrongType(name);
    bool ok = false;
    // sizeof counts the ending NUL, hence the -1: "dword:12" is cut after 6 characters, leaving
    // "12". Text that is no number or does not fit an int clears ok.
    const int v = raw.mid(static_cast<qsizetype>(sizeof(kIntTag) - 1)).toInt(&ok);
    if (!ok) throw WrongType(name);
    return v;
}

std::string SettingsStore::ReadString(const std::string& key, const std::string& name) const
{
    ReportReadProblem();
    const QVariant v = settings_->value(KeyOf(key, name));
    // A missing value and a stored empty string both give an empty result; ValueExists tells them
    // apart.
    if (!v.isValid()) return {};
    const QString raw = v.toString();
    if (!raw.startsWith(QLatin1String(kStrTag))) throw WrongType(name);
    return raw.mid(static_cast<qsizetype>(sizeof(kStrTag) - 1)).toStdString();
}

bool SettingsStore::ReadBool(const std::string& key, const std::string& name) const
{
    return ReadInteger(key, name) != 0;
}

void SettingsStore::WriteInteger(const std::string& key, const std::string& name, int value)
{
    // The check is on the real path even while values are held aside. A refused value is not kept
    // in memory either, so later reads still give the old one.
    if (!WritePermitted(QString::fromStdString(path_))) {
        refused_ = true;
        return;
    }
    settings_->setValue(KeyOf(key, name), QString::fromLatin1(kIntTag) + QString::number(value));
}

void SettingsStore::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    if (!WritePermitted(QString::fromStdString(path_))) {
        refused_ = true;
        return;
    }
    settings_->setValue(KeyOf(key, name), QString::fromLatin1(kStrTag) + QString::fromStdString(value));
}

void SettingsStore::WriteBool(const std::string& key, const std::string& name, bool value)
{
    WriteInteger(key, name, value ? 1 : 0);
}

void SettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    if (!WritePermitted(QString::fromStdString(path_))) {
        refused_ = true;
        return;
    }
    settings_->remove(KeyOf(key, name));
}

bool SettingsStore::Sync()
{
    const QString file = QString::fromStdString(path_);
    if (declined_) return true;
    if (!readProblem_.empty()) {
        ReportReadProblem();
        // Without an installed ask, this counts as a refusal, which holds for the life of the
        // store.
        if (!User().ask || !User().ask(FormatMessage(
                "Le fichier de réglages \"%s\" n'a pas pu être lu. Voulez-vous le remplacer par les réglages actuels ?",
                {path_}))) {
            declined_ = true;
            return true;
        }
        // The copy below reads the temporary file from the disk, so pending values must be flushed
        // to it first.
        settings_->sync();
        const QString written = settings_->fileName();
        if (!QFileInfo(file).isFile() || !WritePermitted(file)) return false;
        // QFile::copy never overwrites, so the old file has to go first.
        QFile::remove(file);
        if (!QFile::copy(written, file)) return false;
        readProblem_.clear();
        // The new QSettings replaces the old one before aside_ is reset, because the old one may
        // still write into the temporary folder as it is destroyed.
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
        aside_.reset();
        return true;
    }
    // A file made read-only keeps its settings, even for a user allowed to write it anyway:
    // what was to be written was never taken.
    if (refused_) {
        refused_ = false;
        return false;
    }
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    // The store's error stays set once met: a fresh one lets the next write report its own.
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    return false;
}

std::string UserSettingsPath()
{
    if (const char* env = std::getenv("QOR_SETTINGS_FILE"); env && *env) return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QStringLiteral(".");
    return (dir + QStringLiteral("/qor/qor.ini")).toStdString();
}

namespace {
SettingsStore* g_installed = nullptr;
}

SettingsStore& UserSettings()
{
    if (g_installed) return *g_installed;
    // Built on the first call made with no store installed; its path is fixed then, and later
    // changes to the environment have no effect.
    static SettingsStore store(UserSettingsPath());
    return store;
}

void SetUserSettings(SettingsStore* store) { g_installed = store; }

void SetSettingsUser(SettingsUser user) { User() = std::move(user); }

}  // namespace platform
