// SPDX-License-Identifier: MIT
// Helpers shared by the window tests.
#pragma once

#include <gtest/gtest-spi.h>

#include <QByteArray>
#include <QTest>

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
