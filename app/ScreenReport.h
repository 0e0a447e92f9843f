// A test hook: the texts the program's showing windows draw, for the end-to-end test that drives
// the real program from outside and must read the screen as a person does.
//
// With the environment variable ASSOC_SCREEN_REPORT naming a file, the program looks for
// "<file>.ask" every tenth of a second. When it is there, every showing form is painted again
// whole with the window layer's drawing log attached (double buffering off meanwhile, so that
// nothing is drawn out of the log's sight), the file is written anew with one line for each text
// drawn, and the ask file is removed. A line holds, separated by tabs:
//   the form's caption, the text's rectangle in the form's client coordinates (left, top, right,
//   bottom; a text drawn at a point has an empty one), its colour as rrggbb, and the text with
//   tab, line feed, carriage return and backslash escaped as \t, \n, \r and \\.
// Texts drawn through GDI+ (the glow buttons, the smooth labels) are not in the log.
#pragma once

class TComponent;

// Starts the hook when the environment asks for it; its timer belongs to owner.
void StartScreenReport(TComponent* owner);
