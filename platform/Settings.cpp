#include "platform/Settings.h"

#include "platform/Errors.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>

namespace platform {

namespace {

constexpr char kIntTag[] = "dword:";
constexpr char kStrTag[] = "sz:";

QString GroupOf(const std::string& key)
{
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

}  // namespace

SettingsStore::SettingsStore(const std::string& path)
    : path_(path), settings_(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::KeyExists(const std::string& key) const
{
    const QString group = GroupOf(key);
    if (group.isEmpty()) return true;
    for (const QString& k : settings_->allKeys()) {
        if (k.startsWith(group + QLatin1Char('/'))) return true;
    }
    return false;
}

std::vector<std::string> SettingsStore::KeyNames(const std::string& key) const
{
    settings_->beginGroup(GroupOf(key));
    const QStringList groups = settings_->childGroups();
    settings_->endGroup();
    std::vector<std::string> out;
    for (const QString& g : groups) out.push_back(g.toStdString());
    return out;
}

std::vector<std::string> SettingsStore::ValueNames(const std::string& key) const
{
    settings_->beginGroup(GroupOf(key));
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    std::vector<std::string> out;
    for (const QString& k : keys) out.push_back(k.toStdString());
    return out;
}

bool SettingsStore::ValueExists(const std::string& key, const std::string& name) const
{
    return settings_->contains(KeyOf(key, name));
}

int SettingsStore::ReadInteger(const std::string& key, const std::string& name) const
{
    const QString raw = settings_->value(KeyOf(key, name)).toString();
    if (!raw.startsWith(QLatin1String(kIntTag))) throw WrongType(name);
    bool ok = false;
    const int v = raw.mid(static_cast<qsizetype>(sizeof(kIntTag) - 1)).toInt(&ok);
    if (!ok) throw WrongType(name);
    return v;
}

std::string SettingsStore::ReadString(const std::string& key, const std::string& name) const
{
    const QVariant v = settings_->value(KeyOf(key, name));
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
    settings_->setValue(KeyOf(key, name), QString::fromLatin1(kIntTag) + QString::number(value));
}

void SettingsStore::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    settings_->setValue(KeyOf(key, name), QString::fromLatin1(kStrTag) + QString::fromStdString(value));
}

void SettingsStore::WriteBool(const std::string& key, const std::string& name, bool value)
{
    WriteInteger(key, name, value ? 1 : 0);
}

void SettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    settings_->remove(KeyOf(key, name));
}

bool SettingsStore::Sync()
{
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    // The store's error stays set once met: a fresh one lets the next write report its own.
    settings_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
    return false;
}

std::string UserSettingsPath()
{
    if (const char* env = std::getenv("QOR_SETTINGS_FILE"); env && *env) return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QStringLiteral(".");
    return (dir + QStringLiteral("/qor/qor.ini")).toStdString();
}

SettingsStore& UserSettings()
{
    static SettingsStore store(UserSettingsPath());
    return store;
}

}  // namespace platform
