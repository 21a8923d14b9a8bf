// node extwee_story.mjs PEER_FOLDER FILE
//
// The story in FILE (Twee 3, or Twine 2 HTML when the name ends in .html)
// as extwee reads it, one item a line, for the twee tests:
//
//   story<TAB>name<TAB>ifid<TAB>format<TAB>format-version<TAB>start
//   passage<TAB>name<TAB>tags (blank between)<TAB>position<TAB>size
//   text<TAB>a line of the passage's text
//   link<TAB>target, as Twine's story map reads the passage's links
//
// The links follow Twine 2's own reading (src/util/parse-links.ts): each
// [[...]] on a line, a setter after "][" dropped, then the part after the
// rightmost "->", else before the leftmost "<-", else after the rightmost
// "|", else the whole; every link in order, each as often as it comes.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [peer, file] = process.argv.slice(2);
const extwee = await import(pathToFileURL(`${peer}/node_modules/extwee/index.js`).href);
const contents = readFileSync(file, 'utf-8');
const story = file.endsWith('.html') ? extwee.parseTwine2HTML(contents) : extwee.parseTwee(contents);

function field(content, separator, index) {
  const fields = content.split(separator);
  if (fields.length === 1) return undefined;
  return index < 0 ? fields[fields.length + index] : fields[index];
}

function links(text) {
  return (text.match(/\[\[.*?\]\]/g) || [])
    .map((tag) => tag.substr(2, tag.length - 4))
    .map((tag) => field(tag, '][', 0) ?? tag)
    .map((tag) => field(tag, '->', -1) || field(tag, '<-', 0) || field(tag, '|', -1) || tag)
    .filter((link) => link !== '');
}

const out = [];
out.push(['story', story.name, story.IFID, story.format, story.formatVersion, story.start].join('\t'));
for (const passage of story.passages) {
  const metadata = passage.metadata || {};
  out.push(['passage', passage.name, passage.tags.join(' '), metadata.position ?? '', metadata.size ?? ''].join('\t'));
  for (const line of passage.text.split('\n')) out.push(`text\t${line}`);
  for (const link of links(passage.text)) out.push(`link\t${link}`);
}
process.stdout.write(out.join('\n') + '\n');
