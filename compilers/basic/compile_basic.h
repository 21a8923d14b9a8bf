// The whole run of compile-basic: the front end's screens, then the
// program written place by place.
#pragma once

void runCompileBasic();
