#pragma once

#include "settings/BuiltInTextTable.h"

// The languages that come with the program: eleven texts in the language-file form (every line a
// key, "=" and its translation, ended by CR LF), each under the file name "<English name> -
// <own name> - <translator>.kpw". The language choices offer each under its name without ".kpw",
// before the language files of the program's folder, and choosing one loads its text without
// reading a file. Each translates the words the program shows most (the language setting's own
// caption, the file dialog's and the preset dialog's buttons and fields); every other text keeps
// its English words. A language file of the program's folder is the way to a whole translation.
BuiltInTextTable builtInLanguageFiles();
