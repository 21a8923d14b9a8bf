// The check's report: lines in the reader's language on the console, or one JSON object.
// Texts from the place files are shown with their control bytes replaced,
// so that no byte of a file reaches the terminal as a control byte.
#pragma once

#include "check/project_check.h"

void writeReport(const ProjectCheck& check);
void writeJsonReport(const ProjectCheck& check);
