#pragma once
// CHECK's look at the Hudson message base: what INDEX and an independent reader would verify
// (index files against the headers, the counters of MSGINFO.BBS, text blocks, message numbers,
// boards, reply links, counted strings), the traces of an interrupted run, and the users'
// pointers. The base files are read under a shared lock of the base's lock bytes, so no writer
// is caught half-way; nothing is written.
#include "tools/check_report.h"

namespace orv {

void checkMessageBase(CheckReport& report);

}  // namespace orv
