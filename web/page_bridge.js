// The calls of page_bridge.h, passed on to the page's terminal session
// (page/program_session.mjs), which the page hands to the program as
// Module.cirvelSession. The waits set the program's stack aside through
// Asyncify until the session wakes it up again.
mergeInto(LibraryManager.library, {
  cirvel_page_write: function (bytes, length) {
    // A copy: the program's memory changes before the terminal reads it.
    Module['cirvelSession'].write(HEAPU8.slice(bytes, bytes + length));
  },

  cirvel_page_input_length: function () {
    return Module['cirvelSession'].inputLength();
  },

  cirvel_page_take_input: function (bytes, capacity) {
    var taken = Module['cirvelSession'].takeInput(capacity);
    HEAPU8.set(taken, bytes);
    return taken.length;
  },

  cirvel_page_wait_for_input__deps: ['$Asyncify'],
  cirvel_page_wait_for_input: function (timeoutMs, forKeys) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['cirvelSession'].waitForInput(timeoutMs, forKeys !== 0, function () { wakeUp(); });
    });
  },

  cirvel_page_yield__deps: ['$Asyncify'],
  cirvel_page_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['cirvelSession'].yieldTurn(function () { wakeUp(); });
    });
  },

  cirvel_page_size: function (rows, columns) {
    var size = Module['cirvelSession'].size();
    HEAP32[rows >> 2] = size.rows;
    HEAP32[columns >> 2] = size.columns;
  },

  cirvel_page_resizes: function () {
    return Module['cirvelSession'].resizes;
  },

  cirvel_page_picture_size: function (width, height, ratio) {
    var size = Module['cirvelSession'].picture.measure();
    HEAP32[width >> 2] = size.width;
    HEAP32[height >> 2] = size.height;
    HEAPF64[ratio >> 3] = size.ratio;
  },

  cirvel_page_picture_shown: function (shown) {
    Module['cirvelSession'].picture.show(shown !== 0);
  },

  cirvel_page_picture_takes_indexes: function () {
    return Module['cirvelSession'].picture.takesIndexes ? 1 : 0;
  },

  // The canvas copies the pixels at once; the texts are kept. An ImageData
  // takes no memory shared with workers: a program on workers hands a copy.
  cirvel_page_picture_frame: function (rgba, width, height, texts, textsLength) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    if (typeof SharedArrayBuffer !== 'undefined' && pixels.buffer instanceof SharedArrayBuffer) pixels = pixels.slice();
    Module['cirvelSession'].picture.frame(pixels, width, height, HEAPU8.slice(texts, texts + textsLength));
  },

  cirvel_page_picture_indexed_frame: function (indexes, width, height, colours, texts, textsLength) {
    Module['cirvelSession'].picture.indexedFrame(HEAPU8.subarray(indexes, indexes + width * height),
      width, height, HEAPU8.subarray(colours, colours + 48), HEAPU8.slice(texts, texts + textsLength));
  },

  cirvel_page_ended: function (code) {
    Module['cirvelSession'].end(code);
  },
});
