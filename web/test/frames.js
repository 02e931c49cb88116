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

const NAMES = ['TL', 'TR', 'BL', 'BR'];

// The quadrants that changed, as a text such as "TL TR BR" ("none" for none). A
// quadrant with a few pixels changed has not.
const FEW = 16;
function changedQuadrants(a, b) {
  const counts = changedPixels(a, b);
  const changed = NAMES.filter((_, q) => counts[q] > FEW);
  return changed.length ? changed.join(' ') : 'none';
}

// Whether two games' steps changed the same quadrants, from the pixels each step
// changed per quadrant: null when they did, else a text that says how not. An edge
// whose corners moved by a rounding may land a pixel over in one renderer and stay
// in the other (a line of 44 pixels has been seen to), so a quadrant differs only
// when one game changed many of its pixels and the other next to none.
const NEXT_TO_NONE = 120;
const MANY = 240;
function sameChanges(one, other) {
  const differ = NAMES.filter((_, q) => (one[q] > MANY && other[q] < NEXT_TO_NONE) ||
                                       (other[q] > MANY && one[q] < NEXT_TO_NONE));
  if (differ.length === 0) return null;
  return `quadrants ${differ.join(' ')} (pixels changed: ${one.join(', ')} against ${other.join(', ')})`;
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

module.exports = {changedPixels, changedQuadrants, sameChanges, litPixels, differentShare};
