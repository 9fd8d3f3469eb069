// Reads every row of the page's list as the page draws it. Only the rows in
// sight are in the document, so the list is scrolled through from the top
// and each row is read where it is drawn (its place in the list is its
// aria-rowindex). The list is scrolled back after.
// Evaluated by the tests as an expression: an async function of no
// arguments that resolves to the rows in list order.
async () => {
  const frame = document.getElementById('list-frame');
  const count = Number(document.getElementById('list').getAttribute('aria-rowcount') || 1) - 1;
  const drawn = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const seen = new Map();
  const kept = frame.scrollTop;
  frame.scrollTop = 0;
  await drawn();
  for (;;) {
    for (const tr of document.querySelectorAll('#rows tr')) {
      const status = tr.querySelector('.status');
      seen.set(Number(tr.getAttribute('aria-rowindex')) - 2, {
        name: tr.querySelector('.name').textContent,
        folder: tr.querySelector('.folder').textContent,
        status: tr.dataset.status || '',
        reason: tr.querySelector('.reason') ? tr.querySelector('.reason').textContent : '',
        synced: tr.querySelector('.sync-note') ? tr.querySelector('.sync-note').textContent : '',
        shown: status.firstChild ? status.firstChild.textContent : '',
        outputs: Array.from(tr.querySelectorAll('.outputs a'), (a) => a.download),
        selected: tr.getAttribute('aria-selected') === 'true',
      });
    }
    const before = frame.scrollTop;
    if (seen.size >= count) break;
    // On to the rows after the last one drawn near the frame (those drawn
    // out of sight below it are read already; the row with the keyboard
    // may be drawn anywhere).
    const top = frame.getBoundingClientRect().top;
    let last = 0;
    for (const tr of document.querySelectorAll('#rows tr')) {
      const box = tr.getBoundingClientRect();
      if (box.top - top < 2 * frame.clientHeight) last = Math.max(last, box.bottom - top);
    }
    frame.scrollTop = before + Math.max(frame.clientHeight / 2, last - 1);
    await drawn();
    if (frame.scrollTop === before) break;
  }
  frame.scrollTop = kept;
  await drawn();
  return Array.from({ length: count }, (_, index) => seen.get(index) || null);
}
