// The whole run of compile-pascal: the front end's screens, then the
// program written place by place, then the report below the last screen.
#pragma once

void runCompilePascal();
