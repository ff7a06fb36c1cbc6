// SPDX-License-Identifier: MIT
// The journals of the runs, by concern: the record format (JournalFormat.h), the journal a run
// writes (RunJournal.h), and the store that keeps them (JournalStore.h).
#pragma once

#include "JournalFormat.h"
#include "JournalStore.h"
#include "RunJournal.h"
