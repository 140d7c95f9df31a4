#pragma once
// These tests delete and rewrite files in the configuration directory. Run outside ctest
// they would do so in the developer's own home: refuse unless the home is the test's own.

#include <QtTest>

#define REQUIRE_OWN_TEST_HOME()                                                                                        \
    do {                                                                                                               \
        const QString testHome = qEnvironmentVariable("VORN_TEST_HOME");                                               \
        QVERIFY2(!testHome.isEmpty() && qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(testHome)                   \
                     && qEnvironmentVariable("HOME") == testHome,                                                      \
                 "run through ctest, which gives each test a home of its own");                                        \
    } while (false)
