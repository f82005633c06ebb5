// Driving a modal dialog from a test: the dialog that a command opens is handed over once it
// is on the screen, and a dialog left open is closed, so that a failing test cannot hang.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs open(), which shows a modal dialog, and hands the dialog to inspect() once it is on the
// screen; a dialog still open afterwards is rejected, and one left open is closed after ten
// seconds.
inline void WhileModal(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect)
{
    bool inspected = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        inspected = true;
        inspect(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    poll.start();
    guard.start(10000);
    open();
    EXPECT_TRUE(inspected) << "no modal dialog appeared";
}
