#pragma once

// The watch over a print job (PrintJobWatch) is part of print support's interface; the print
// server's own watch lives in the print module (src/report/module).
#include "core/PrintModule.h"
