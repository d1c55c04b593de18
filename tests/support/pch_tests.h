#pragma once
#include "pch_ui.h"

#include <QSignalSpy>
#include <QTest>

#include "support/steady_waits.h"
// The data-row types declared once for every test file, before any file of a unity batch can
// use one of them (a declaration after a use in the same batch does not compile).
#include "support/test_metatypes.h"
