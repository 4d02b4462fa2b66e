// The single-file build, the shape ad networks take as a playable ad: the page with the game's
// .js, .wasm and .data inside, each gzipped (which browsers unpack with DecompressionStream)
// and in base64. Prints the file's size; fails when it is over the 5 MB such networks allow.
//   node scripts/web/single-file.mjs BUILD_BIN_DIR
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

const dir = process.argv[2];
const limit = 5 * 1000 * 1000;
const part = (name) =>
  gzipSync(readFileSync(join(dir, name)), {level: 9, memLevel: 9}).toString('base64');
const embedded = `<script>window.sinkholeEmbedded = {js: "${part('sinkhole.js')}", ` +
                 `wasm: "${part('sinkhole.wasm')}", data: "${part('sinkhole.data')}"};</script>\n`;
const page = readFileSync(join(dir, 'index.html'), 'utf8');
const at = page.indexOf('<script>');
if (at < 0) throw new Error('index.html has no script to put the parts before');
const out = join(dir, 'sinkhole-single.html');
const html = page.slice(0, at) + embedded + page.slice(at);
writeFileSync(out, html);
const size = Buffer.byteLength(html);
console.log(`sinkhole-single.html ${size} bytes (${(size / 1e6).toFixed(2)} MB of the 5 MB allowed)`);
process.exit(size <= limit ? 0 : 1);
