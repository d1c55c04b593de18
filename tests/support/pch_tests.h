#pragma once
#include "pch_ui.h"

#include <QSignalSpy>
#include <QTest>

#include "support/steady_waits.h"
