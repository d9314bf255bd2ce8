// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include <QString>

namespace tarvello::platform {

/// The numbers by which Tarvello's handlers know a failure of the system.
namespace ErrorNumber {
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
} // namespace ErrorNumber

/// A failure of the system as the user is told of it: a number and a description.
struct RunTimeError
{
    int number = 0;
    QString description;

    /// "Run-Time Error 53 -File not found"
    QString message() const;

    friend bool operator==(const RunTimeError &, const RunTimeError &) = default;
};

/// What a failed system call was about; the same code can mean a different number for each.
enum class ErrorSubject {
    Folder,      // a folder that is opened, listed or made current
    File,        // a file that is read or written (a missing file means its folder is missing)
    ProgramFile, // the program file of a process start
};

/// The run-time error for one of the numbers above, with its usual description.
RunTimeError runTimeError(int number);

/// The run-time error for a system error code (errno on POSIX, GetLastError on Windows).
RunTimeError runTimeErrorFromSystem(int code, ErrorSubject subject);

/// The result of an operation of the platform layer: success, or the run-time error that stopped it.
class [[nodiscard]] Outcome
{
public:
    Outcome() = default;
    Outcome(RunTimeError error) : m_error(std::move(error)) {}

    static Outcome success() { return {}; }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    /// The error that stopped the operation; only valid when !ok().
    const RunTimeError &error() const { return *m_error; }
    int number() const { return m_error ? m_error->number : 0; }

private:
    std::optional<RunTimeError> m_error;
};

/// The result of an operation of the platform layer that gives a value: the value, or the
/// run-time error that stopped it.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(RunTimeError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// The value; only valid when ok(). A Result that is going away gives its value up.
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T value() && { return std::get<0>(std::move(m_state)); }

    /// The error that stopped the operation; only valid when !ok().
    const RunTimeError &error() const { return std::get<1>(m_state); }

    /// Success or the error, for a caller that only passes on whether it worked.
    Outcome outcome() const { return ok() ? Outcome() : Outcome(error()); }

private:
    std::variant<T, RunTimeError> m_state;
};

} // namespace tarvello::platform
