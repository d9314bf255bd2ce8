// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QMessageLogContext>

namespace tarvello::platform {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

struct Opening
{
    std::mutex mutex;
    std::function<void()> failed;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};

Opening &opening()
{
    static Opening state;
    return state;
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    Opening &state = opening();
    if (type == QtFatalMsg) {
        // Qt gives up on every platform it tried: say so in the program's own words.
        if (state.failed)
            state.failed();
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(state.mutex);
    state.held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                          QByteArray(context.category), text});
}

} // namespace

DisplayOpening::DisplayOpening(std::function<void()> failed)
{
    Opening &state = opening();
    state.failed = std::move(failed);
    state.previous = qInstallMessageHandler(holdMessage);
}

DisplayOpening::~DisplayOpening()
{
    Opening &state = opening();
    qInstallMessageHandler(state.previous);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(state.mutex);
        held.swap(state.held);
        state.failed = nullptr;
    }
    for (const HeldMessage &message : held) {
        // A part that Qt left out stays left out, so the message reads as Qt would have put it.
        const auto part = [](const QByteArray &text) { return text.isNull() ? nullptr : text.constData(); };
        const QMessageLogContext context(part(message.file), message.line, part(message.function),
                                         part(message.category));
        state.previous(message.type, context, message.text);
    }
}

} // namespace tarvello::platform
