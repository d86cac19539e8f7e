// The site's server hands out the files of its folder and nothing else.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serveFolder } from '../static_server.mjs';

let folder;
let site;
before(async () => {
  const parent = await mkdtemp(join(tmpdir(), 'cirvel-server-'));
  folder = join(parent, 'site');
  await mkdir(join(folder, 'xterm'), { recursive: true });
  await writeFile(join(folder, 'index.html'), '<p>start</p>');
  await writeFile(join(folder, 'xterm', 'xterm.mjs'), 'export {};');
  await writeFile(join(folder, 'Cirvel1.wasm'), Buffer.from([0, 97, 115, 109]));
  await writeFile(join(folder, 'notes.txt'), 'not for the page');
  // Beside the site, where no request may reach.
  await writeFile(join(parent, 'secret.html'), 'secret');
  site = await serveFolder(folder);
});
after(async () => {
  await site?.close();
  await rm(join(folder, '..'), { recursive: true, force: true });
});

const Cases = [
  ['/', 200, 'text/html; charset=utf-8', '<p>start</p>'],
  ['/xterm/xterm.mjs', 200, 'text/javascript; charset=utf-8', 'export {};'],
  ['/Cirvel1.wasm', 200, 'application/wasm', '\0asm'],
  ['/missing.html', 404],
  // Only the kinds of file a page is made of.
  ['/notes.txt', 404],
  ['/xterm', 404],
  // Nothing outside the folder, however the way out is spelt.
  ['/../secret.html', 404],
  ['/%2e%2e/secret.html', 404],
  ['/xterm/..%2f..%2fsecret.html', 404],
  ['/..%5csecret.html', 404],
];

for (const [path, status, type, body] of Cases) {
  test(`GET ${path}`, async () => {
    // fetch would tidy the path first; the server must not rely on that.
    const response = await new Promise((done, failed) => {
      get(`${site.url.replace(/\/$/, '')}${path}`, (answer) => {
        const chunks = [];
        answer.on('data', (chunk) => chunks.push(chunk));
        answer.on('end', () => done({
          status: answer.statusCode,
          type: answer.headers['content-type'],
          body: Buffer.concat(chunks).toString('latin1'),
        }));
      }).on('error', failed);
    });
    assert.equal(response.status, status);
    if (status === 200) {
      assert.equal(response.type, type);
      assert.equal(response.body, body);
    }
  });
}
