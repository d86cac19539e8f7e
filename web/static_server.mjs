// A static host for the site on this machine: the files of one folder over
// http on 127.0.0.1, nothing else. `./cirvel web` runs it; the tests and
// the benchmark start one on a free port and stop it.
//
//   node web/static_server.mjs FOLDER [PORT]     (PORT 0 or none: a free one)
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Resolves to { url, close(), served }: `served` lists the paths asked for.
export function serveFolder(folder, port = 0) {
  const root = resolve(folder);
  const served = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    served.push(path);
    const file = resolve(join(root, path.endsWith('/') ? `${path}index.html` : path));
    const type = Types[extname(file)];
    if ((file !== root && !file.startsWith(root + sep)) || type === undefined || request.method !== 'GET') {
      response.writeHead(404).end();
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': info.size, 'Cache-Control': 'no-cache' });
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => {
      const { port: bound } = server.address();
      done({
        url: `http://127.0.0.1:${bound}/`,
        served,
        close: () => new Promise((closed) => {
          server.closeAllConnections();
          server.close(() => closed());
        }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node static_server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const site = await serveFolder(folder, Number(port ?? 0));
  console.log(`The Cirvel page: ${site.url}  (Ctrl-C stops the server)`);
}
