// SPDX-License-Identifier: MIT
// Helpers shared by the window tests.
#pragma once

#include <gtest/gtest-spi.h>

#include <QByteArray>
#include <QTest>
#include <QWidget>

#include "Form.h"
#include "QtCanvas.h"
#include "QtControl.h"
#include "TestFiles.h"

// ExpectNothingLost reports through GoogleTest; here its findings become a Qt Test failure.
inline bool NothingLost(const testing_files::Snapshot& before, const testing_files::Snapshot& after,
                        QByteArray& why) {
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    testing_files::ExpectNothingLost(before, after);
  }
  for (int i = 0; i < failures.size(); ++i) why += failures.GetTestPartResult(i).message();
  return failures.size() == 0;
}

#define VERIFY_NOTHING_LOST(before, after)                 \
  do {                                                     \
    QByteArray why;                                        \
    QVERIFY2(NothingLost(before, after, why), why.data()); \
  } while (false)

// Each control of the model is shown by the window's widget of its name: on the widget of the
// control it lies on, at its place, shown or hidden as it is, in its font, and taking the focus
// as its rules say. The places themselves are the model's tests' business.
inline void VerifyWidgetsFollowModel(const QWidget& window, const ordalo::Form& model) {
  for (const ordalo::Control* control : model.Controls()) {
    const QString name = QString::fromStdString(control->Name());
    const auto* widget = window.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name + QStringLiteral(": no widget")));
    const QWidget* parent =
        control->Parent()
            ? window.findChild<QWidget*>(QString::fromStdString(control->Parent()->Name()))
            : &window;
    QVERIFY2(widget->parentWidget() == parent, qPrintable(name + QStringLiteral(": parent")));
    QCOMPARE(widget->geometry(), ordalo::QtRect(control->Bounds()));
    QCOMPARE(widget->isHidden(), !control->Visible());
    QCOMPARE(widget->font().pixelSize(), control->TextFont().pixelHeight);
    QCOMPARE(widget->font().bold(), control->TextFont().bold);
    QCOMPARE(widget->focusPolicy(), ordalo::FocusPolicyOf(*control));
  }
}
