// A static host for the site on this machine: the files of one folder over
// http on 127.0.0.1, nothing else. `./cirvel web` runs it; the tests and
// the benchmark start one on a free port and stop it.
//
//   node web/static_server.mjs [--isolated] FOLDER [PORT]
//
// PORT 0 or none: a free one. --isolated sends the cross-origin isolation
// headers with every answer.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// The longest path asked for that is looked up at all: the site's own are
// a few dozen characters.
const LongestPath = 1024;

// The file of the site that a request's path names, or the status that
// answers it: 400 for a path that cannot be read, 404 for one that names no
// file of the site. Every segment is decoded on its own, so that an encoded
// slash or backslash can only be part of a name, and no name may be a way
// out ('..') or hide a separator.
function fileOf(root, url) {
  if (url.length > LongestPath || !url.startsWith('/')) return { status: 400 };
  const path = url.split(/[?#]/, 1)[0];
  const names = [];
  for (const segment of path.split('/').slice(1)) {
    let name;
    try {
      name = decodeURIComponent(segment);
    } catch {
      return { status: 400 };
    }
    if (name === '..' || name.includes('/') || name.includes('\\') || name.includes('\0')) return { status: 404 };
    if (name !== '' && name !== '.') names.push(name);
  }
  if (path.endsWith('/')) names.push('index.html');
  const file = resolve(root, ...names);
  if (file !== root && !file.startsWith(root + sep)) return { status: 404 };
  return { file };
}

// What makes a page cross-origin isolated, so that it may share memory with
// workers: Cirvel3 then searches on every processor.
export const IsolationHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

// Resolves to { url, close(), served }: `served` lists the paths asked for.
// `headers` go with every answer (the cross-origin isolation of `./cirvel web`).
export function serveFolder(folder, port = 0, headers = {}) {
  const root = resolve(folder);
  const served = [];
  const answer = async (request, response) => {
    served.push(request.url);
    const { file, status } = fileOf(root, request.url);
    const type = file === undefined ? undefined : Types[extname(file)];
    if (type === undefined || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(status ?? 404, headers).end();
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      response.writeHead(200, {
        ...headers, 'Content-Type': type, 'Content-Length': info.size, 'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      const stream = createReadStream(file);
      // A file that goes away while it is sent ends that answer, not the server.
      stream.on('error', () => response.destroy());
      stream.pipe(response);
    } catch {
      if (!response.headersSent) response.writeHead(404, headers).end();
    }
  };
  const server = createServer((request, response) => {
    answer(request, response).catch(() => response.destroy());
  });
  // A request that cannot be parsed at all (a header too long, bytes no
  // request has) is answered 400 on its own connection, which then ends.
  server.on('clientError', (error, socket) => {
    if (socket.writable && !socket.headersSent) socket.end('HTTP/1.1 400 Bad Request\r\n\r\n');
    else socket.destroy();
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
  const words = process.argv.slice(2);
  const isolated = words[0] === '--isolated';
  const [folder, port] = isolated ? words.slice(1) : words;
  if (!folder) {
    console.error('usage: node static_server.mjs [--isolated] FOLDER [PORT]');
    process.exit(2);
  }
  const site = await serveFolder(folder, Number(port ?? 0), isolated ? IsolationHeaders : {});
  console.log(`The Cirvel page: ${site.url}  (Ctrl-C stops the server)`);
}
