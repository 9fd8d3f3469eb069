// The list's rows as the document holds them: only those in sight of the
// list's frame (and half a frame's height around them) are elements; the
// rows above and below are space of the height they take. So a list of
// ten thousand files is laid out as a list of a few dozen, and drawing a
// frame costs the same however long the list is.
//
// A row of the page's model carries its element (tr, while it is in the
// document) and its height as last measured (0 when it has not been in the
// document yet, or the width has changed since). Rows never measured take
// the mean height of those that were.
function carvelinRowView(frame, body, make, draw) {
  'use strict';

  const firstGuess = 24; // px, until some row has been measured
  let placed = []; // the rows in the document, in order

  function estimateOf(rows) {
    let sum = 0;
    let measured = 0;
    for (const row of rows) {
      if (row.height) {
        sum += row.height;
        measured += 1;
      }
    }
    return measured ? sum / measured : firstGuess;
  }

  // Where the rows start in the frame's scrolled content: below the
  // column headers, which stay at the top and cover what scrolls under them.
  function listTop() {
    return body.getBoundingClientRect().top - frame.getBoundingClientRect().top - frame.clientTop + frame.scrollTop;
  }

  // Puts the rows in sight, and row keep wherever it is (the row that has
  // the keyboard must stay an element to keep it), into the document.
  function placeOnce(rows, keep) {
    const estimate = estimateOf(rows);
    const margin = frame.clientHeight / 2;
    const from = frame.scrollTop - listTop() - margin;
    const to = from + frame.clientHeight + 2 * margin;
    const shown = []; // [index, top]
    let y = 0;
    for (let i = 0; i < rows.length; ++i) {
      const height = rows[i].height || estimate;
      if ((y + height > from && y < to) || i === keep) shown.push([i, y]);
      y += height;
    }
    const total = y;

    // Rows that stay are left in the document, not put in again, so that
    // the row with the keyboard keeps it.
    const next = shown.map(([index]) => rows[index]);
    const kept = new Set(next);
    for (const row of placed) {
      if (!kept.has(row)) {
        row.tr.remove();
        row.tr = null;
        row.look = null;
      }
    }
    let end = 0; // where the last row placed ends
    shown.forEach(([index, top], k) => {
      const row = rows[index];
      if (!row.tr) row.tr = make();
      draw(row, index);
      const gap = k === 0 ? '' : top - end > 0.01 ? `${top - end}px` : '';
      if (row.tr.style.marginTop !== gap) row.tr.style.marginTop = gap;
      end = top + (row.height || estimate);
    });
    const before = shown.length ? `${shown[0][1]}px` : '';
    const after = shown.length && total - end > 0.01 ? `${total - end}px` : '';
    if (body.style.paddingTop !== before) body.style.paddingTop = before;
    if (body.style.paddingBottom !== after) body.style.paddingBottom = after;
    let cursor = body.firstChild;
    for (const row of next) {
      if (row.tr === cursor) cursor = cursor.nextSibling;
      else body.insertBefore(row.tr, cursor);
    }
    placed = next;

    // What the rows take now that they are drawn; the next pass places
    // by that.
    let changed = false;
    for (const row of placed) {
      const height = row.tr.getBoundingClientRect().height;
      if (Math.abs(height - row.height) > 0.01) {
        row.height = height;
        changed = true;
      }
    }
    return changed;
  }

  return {
    // Draws the list as the frame shows it now.
    place(rows, keep) {
      // A row drawn taller or shorter than thought moves those after it:
      // placed again, a few times at most.
      for (let pass = 0; pass < 3 && placeOnce(rows, keep); ++pass);
    },

    // Scrolls the frame as little as puts row index in sight, or, with
    // centre, puts it in the middle of the frame when it is out of sight.
    reveal(rows, index, centre) {
      if (index < 0 || index >= rows.length) return;
      const estimate = estimateOf(rows);
      let y = 0;
      for (let i = 0; i < index; ++i) y += rows[i].height || estimate;
      const height = rows[index].height || estimate;
      const head = listTop();
      const top = head + y;
      const seenTop = frame.scrollTop + head;
      const seenBottom = frame.scrollTop + frame.clientHeight;
      if (top >= seenTop && top + height <= seenBottom) return;
      if (centre) frame.scrollTop = Math.max(0, top - head - (frame.clientHeight - head - height) / 2);
      else if (top < seenTop) frame.scrollTop = top - head;
      else frame.scrollTop = top + height - frame.clientHeight;
    },

    // The height of a row not measured, for paging by keyboard.
    rowHeight(rows) {
      return estimateOf(rows);
    },

    // The rows' heights are not what they were (the page's width changed).
    forget(rows) {
      for (const row of rows) row.height = 0;
    },
  };
}
