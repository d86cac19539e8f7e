// The site's server hands out the files of its folder and nothing else, and
// goes on serving whatever it was asked before.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { IsolationHeaders, serveFolder } from '../static_server.mjs';

let folder;
let site;
let isolated;
before(async () => {
  const parent = await mkdtemp(join(tmpdir(), 'cirvel-server-'));
  folder = join(parent, 'site');
  await mkdir(join(folder, 'xterm'), { recursive: true });
  await writeFile(join(folder, 'index.html'), '<p>start</p>');
  await writeFile(join(folder, 'xterm', 'xterm.mjs'), 'export {};');
  await writeFile(join(folder, 'xterm', 'index.html'), '<p>xterm</p>');
  await writeFile(join(folder, 'Cirvel1.wasm'), Buffer.from([0, 97, 115, 109]));
  await writeFile(join(folder, 'notes.txt'), 'not for the page');
  // Beside the site, where no request may reach.
  await writeFile(join(parent, 'secret.html'), 'secret');
  await writeFile(join(parent, 'site-secret.html'), 'secret');
  site = await serveFolder(folder);
  isolated = await serveFolder(folder, 0, IsolationHeaders);
});
after(async () => {
  await site?.close();
  await isolated?.close();
  await rm(join(folder, '..'), { recursive: true, force: true });
});

// The answer to a GET of `path` exactly as written: fetch and http.get
// would tidy the path first, and the server must not rely on that.
function rawGet(server, path) {
  return new Promise((done, failed) => {
    const socket = connect(Number(new URL(server.url).port), '127.0.0.1');
    const chunks = [];
    socket.on('connect', () => socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', failed);
    socket.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const [head, ...rest] = text.split('\r\n\r\n');
      const [statusLine, ...headerLines] = head.split('\r\n');
      const headers = {};
      for (const line of headerLines) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
      }
      done({ status: Number(statusLine.split(' ')[1]), headers, body: rest.join('\r\n\r\n') });
    });
  });
}

const Served = [
  ['/', 'text/html; charset=utf-8', '<p>start</p>'],
  ['/index.html?program=Cirvel1', 'text/html; charset=utf-8', '<p>start</p>'],
  ['/xterm/xterm.mjs', 'text/javascript; charset=utf-8', 'export {};'],
  ['/xterm/', 'text/html; charset=utf-8', '<p>xterm</p>'],
  ['/./xterm//xterm.mjs', 'text/javascript; charset=utf-8', 'export {};'],
  ['/%43irvel1.wasm', 'application/wasm', '\0asm'],
];

for (const [path, type, body] of Served) {
  test(`GET ${path} is served`, async () => {
    const answer = await rawGet(site, path);
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-type'], type);
    assert.equal(answer.body, body);
  });
}

const Refused = [
  ['/missing.html', 404],
  // Only the kinds of file a page is made of.
  ['/notes.txt', 404],
  ['/xterm', 404],
  // Nothing outside the folder, however the way out is spelt.
  ['/../secret.html', 404],
  ['/xterm/../../secret.html', 404],
  ['/%2e%2e/secret.html', 404],
  ['/%2E%2E/secret.html', 404],
  ['/xterm/..%2f..%2fsecret.html', 404],
  ['/..%5csecret.html', 404],
  ['/xterm%2fxterm.mjs', 404],
  ['/../site-secret.html', 404],
  ['/index.html%00.png', 404],
  // Not a path at all.
  ['/%', 400],
  ['/%zz', 400],
  ['/%e0%a4%a', 400],
  ['/xterm/%c0%af', 400],
  ['*', 400],
  [`/${'a'.repeat(5000)}.html`, 400],
];

test('bad paths are refused, and the server goes on serving', async () => {
  for (const [path, status] of Refused) {
    const answer = await rawGet(site, path);
    assert.equal(answer.status, status, `GET ${path.slice(0, 60)}`);
    assert.doesNotMatch(answer.body, /secret/);
  }
  // A request line too long for node's parser is answered on its own.
  const enormous = await rawGet(site, `/${'b'.repeat(100000)}`);
  assert.ok(enormous.status === 400 || enormous.status === 431, `status ${enormous.status}`);
  const after = await rawGet(site, '/xterm/xterm.mjs');
  assert.equal(after.status, 200);
  assert.equal(after.body, 'export {};');
});

test('the isolated site sends the cross-origin isolation headers with every answer', async () => {
  for (const path of ['/', '/Cirvel1.wasm', '/missing.html']) {
    const answer = await rawGet(isolated, path);
    assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin', path);
    assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp', path);
  }
  const plain = await rawGet(site, '/');
  assert.equal(plain.headers['cross-origin-embedder-policy'], undefined);
});
