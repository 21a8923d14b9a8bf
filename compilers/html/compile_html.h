// The whole run of compile-html: the front end's screens, then the page
// written place by place.
#pragma once

void runCompileHtml();
