// Serves a folder on the loopback address only: node serve.js DIR [PORT]. Port 0 (the
// default) takes a free one. Prints the page's address once it listens.
// The text files and the .wasm go compressed, Brotli or gzip as the browser asks
// (Accept-Encoding); every file carries an ETag of its contents and is revalidated on
// each visit (Cache-Control: no-cache), so that a second visit costs a few hundred
// bytes a file (304 Not Modified) and a new build reaches the browser at once.
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
const compressible = new Set(['.html', '.js', '.css', '.json', '.webmanifest', '.wasm']);

// The encodings the request accepts (q above 0), by name.
function accepted(header) {
  const names = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find((m) => m);
    if (name && (!q || Number(q[1]) > 0)) names.add(name);
  }
  return names;
}

// Each file as read, by path: its contents, ETag and compressed forms, made once for
// each version of the file (its size and time).
const files = new Map();
function load(file, stat) {
  const stamp = `${stat.size}:${stat.mtimeMs}`;
  let entry = files.get(file);
  if (!entry || entry.stamp !== stamp) {
    const data = fs.readFileSync(file);
    entry = {stamp, data, tag: crypto.createHash('sha256').update(data).digest('base64url').slice(0, 22), forms: {}};
    files.set(file, entry);
  }
  return entry;
}

function form(entry, encoding) {
  if (!entry.forms[encoding]) {
    entry.forms[encoding] = encoding === 'br'
        ? zlib.brotliCompressSync(entry.data, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}})
        : zlib.gzipSync(entry.data, {level: 9});
  }
  return entry.forms[encoding];
}

const server = http.createServer((request, response) => {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch (e) {
    response.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  let entry;
  try {
    const stat = fs.statSync(file);
    if (!stat.isFile()) throw new Error('not a file');
    entry = load(file, stat);
  } catch (e) {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  const ext = path.extname(file);
  const asked = accepted(request.headers['accept-encoding']);
  const encoding = !compressible.has(ext) ? null : asked.has('br') ? 'br' : asked.has('gzip') ? 'gzip' : null;
  const tag = `"${entry.tag}${encoding ? '-' + encoding : ''}"`;
  const headers = {
    'Content-Type': types[ext] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'ETag': tag,
  };
  if (compressible.has(ext)) headers['Vary'] = 'Accept-Encoding';
  const known = (request.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
  if (known.includes(tag) || known.includes('*')) {
    response.writeHead(304, headers).end();
    return;
  }
  const body = encoding ? form(entry, encoding) : entry.data;
  if (encoding) headers['Content-Encoding'] = encoding;
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
