// Helpers of the core's calls to the script (web/PageHooks.cpp), and the
// one the script uses to hand text to the core: UTF-16 units are copied one
// for one, so no name is re-encoded on the way.

function carvelinText(ptr, length) {
  var units = HEAPU16.subarray(ptr >> 1, (ptr >> 1) + length);
  var text = '';
  for (var i = 0; i < units.length; i += 4096) {
    text += String.fromCharCode.apply(null, units.subarray(i, i + 4096));
  }
  return text;
}

// Calls fn(pointer, length) with text copied into the core's memory, and
// returns what fn returns.
Module['withText'] = function (text, fn) {
  var ptr = _malloc(Math.max(1, text.length) * 2);
  if (!ptr) throw new Error('out of memory');
  try {
    for (var i = 0; i < text.length; ++i) HEAPU16[(ptr >> 1) + i] = text.charCodeAt(i);
    return fn(ptr, text.length);
  } finally {
    _free(ptr);
  }
};

// Calls fn(pointer, count) with the numbers copied into the core's memory
// as 32-bit integers, and returns what fn returns.
Module['withInts'] = function (numbers, fn) {
  var ptr = _malloc(Math.max(1, numbers.length) * 4);
  if (!ptr) throw new Error('out of memory');
  try {
    HEAP32.set(numbers, ptr >> 2);
    return fn(ptr, numbers.length);
  } finally {
    _free(ptr);
  }
};
