// The release: its version, shown by /? and carried by the DOS package's
// names and description (scripts/dist reads both lines), and the date the
// package's files are stamped with.
#pragma once

#define ORBISTRAND_VERSION "1.0.0"
#define ORBISTRAND_RELEASE_DATE "2026-12-30"
