// Errors raised by the platform layer. Their messages are in French and are what the
// application's default error report shows the user.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileOpenError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class FileCreateError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class StreamWriteError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class SettingsError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Replaces each "%s" of format, in order, with the next argument.
std::string FormatMessage(const std::string& format, std::initializer_list<std::string> args);

// The French text of a system error number, in the words of the desktop's own messages.
std::string SystemErrorText(int errnum);

}  // namespace platform
