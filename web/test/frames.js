// Frames of the native game and of the page, compared quadrant by quadrant. A frame
// is {width, height, channels, top, pixels}: top tells whether the rows run from
// the top (the X server's) or from the bottom (GL's).
'use strict';

// Quadrant 0 top left, 1 top right, 2 bottom left, 3 bottom right, as the game
// numbers them.
function quadrantOf(frame, x, y) {
  return (x >= frame.width >> 1 ? 1 : 0) + (y >= frame.height >> 1 ? 2 : 0);
}

function offset(frame, x, y) {
  const row = frame.top ? y : frame.height - 1 - y;
  return (row * frame.width + x) * frame.channels;
}

// Per quadrant, how many pixels differ between two frames of the same game.
function changedPixels(a, b) {
  const counts = [0, 0, 0, 0];
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = offset(a, x, y);
      const j = offset(b, x, y);
      if (a.pixels[i] !== b.pixels[j] || a.pixels[i + 1] !== b.pixels[j + 1] || a.pixels[i + 2] !== b.pixels[j + 2])
        counts[quadrantOf(a, x, y)]++;
    }
  }
  return counts;
}

// The quadrants that changed, as a text such as "TL TR BR" ("none" for none). A
// quadrant with a few pixels changed has not: an edge shared by a moved and a still
// picture may be rounded to the other side by one renderer and not by the other.
const FEW = 16;
function changedQuadrants(a, b) {
  const names = ['TL', 'TR', 'BL', 'BR'];
  const counts = changedPixels(a, b);
  const changed = names.filter((_, q) => counts[q] > FEW);
  return changed.length ? changed.join(' ') : 'none';
}

// Per quadrant, how many pixels are not black.
function litPixels(frame) {
  const counts = [0, 0, 0, 0];
  for (let y = 0; y < frame.height; y++) {
    for (let x = 0; x < frame.width; x++) {
      const i = offset(frame, x, y);
      if (frame.pixels[i] > 8 || frame.pixels[i + 1] > 8 || frame.pixels[i + 2] > 8) counts[quadrantOf(frame, x, y)]++;
    }
  }
  return counts;
}

// The share of pixels whose colour differs by more than tolerance in a channel
// between two frames of the same size (one native, one from the page).
function differentShare(a, b, tolerance) {
  let differ = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = offset(a, x, y);
      const j = offset(b, x, y);
      for (let c = 0; c < 3; c++) {
        if (Math.abs(a.pixels[i + c] - b.pixels[j + c]) > tolerance) {
          differ++;
          break;
        }
      }
    }
  }
  return differ / (a.width * a.height);
}

module.exports = {changedPixels, changedQuadrants, litPixels, differentShare};
