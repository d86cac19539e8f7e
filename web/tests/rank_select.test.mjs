// The page's own selection by rank (WebAssembly has a way of its own to
// find an object in its word) gives every permutation the circle gives.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';

import { Site } from './native_programs.mjs';

const Check = join(Site, '../bin/rank_select_check.js');

test('the selection by rank in WebAssembly equals the circle', async () => {
  const { code, output } = await new Promise((done) => {
    // This emscripten's loader fetches its WebAssembly by path wherever
    // fetch is, which node's fetch refuses: it then reads the file itself.
    execFile(process.execPath, ['--no-experimental-fetch', Check], (error, stdout, stderr) => {
      done({ code: error ? error.code : 0, output: stdout + stderr });
    });
  });
  assert.equal(code, 0, output);
  assert.match(output, /^\d+ permutations, 0 wrong$/m);
});
