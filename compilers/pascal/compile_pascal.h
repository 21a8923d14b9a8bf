// The whole run of compile-pascal: the front end's screens, then the
// program written place by place.
#pragma once

void runCompilePascal();
