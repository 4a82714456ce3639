#pragma once
// BoardStatus: the running level as the page's tests read it (window.harbour.board), so that a
// test plays whatever level and camera the game has instead of copying their numbers. Asked for
// on demand, never in a frame.
//
// One JSON object, every position in CSS pixels from the page's top left (screen pixels over the
// screen's density, y down):
//   scene      the active scene's name
//   still      no boat sails, slides back or takes its course, and no tween runs: a swipe now
//              meets the board as the model sees it
//   boats      in the board's order: name, axis ("row" or "column"), gone (has left or is on its
//              way out), box [left, top, width, height] and centre [x, y] of the hull where it is
//              now, and for each way (+1, -1 along its axis) the unit direction on the page and
//              the model's outcome of that swipe from here ("leaves", "stops" after sailing,
//              "stays": it touches what is in its way and slides back where it was), with what
//              it hits
//   area       the harbour's water (the model's area) as a box; null without a level board
//   solution   the fewest swipes that clear the harbour from the board as it is (boat, way),
//              from the harbour model's solver; empty when it is cleared or cannot be
//   buttons    what a touch on the screens would press, in drawing order (the topmost last):
//              the object's name, its operation, its box and the colour it shows
// Without a level board (the boot, a scene of no harbour), boats and solution are empty.
#include <string>

namespace harbour {

std::string BoardStatusJson();

}  // namespace harbour
