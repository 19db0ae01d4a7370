// Labels and values are page text: quotes, backslashes and control characters are escaped so
// that no label can close its quotes and forge another element line.
function quoted(text) {
  return '"' + text.replace(/[\\"]/g, (c) => '\\' + c)
    .replace(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0')) + '"';
}
function visible(el) {
  try {
    const style = getComputedStyle(el);
    if (style.display === 'none' || style.visibility === 'hidden' || style.opacity === '0') return false;
    const box = el.getBoundingClientRect();
    return box.width > 1 && box.height > 1;
  } catch (e) {
    return false;
  }
}
const roots = [document];
for (let i = 0; i < roots.length && roots.length < 40; i++) {
  try {
    for (const el of roots[i].querySelectorAll('*')) {
      if (el.shadowRoot) roots.push(el.shadowRoot);
    }
  } catch (e) {}
}
const selectors = {
  all: 'a[href], button, input, textarea, select, [role="button"], [role="textbox"], [role="listitem"], [role="row"], [contenteditable="true"], [tabindex="0"]',
  forms: 'input, textarea, select, [role="textbox"], [contenteditable="true"], button[type="submit"]',
  buttons: 'button, [role="button"], input[type="submit"], input[type="button"]',
  links: 'a[href]',
};
const selector = Object.prototype.hasOwnProperty.call(selectors, MODE) ? selectors[MODE] : selectors.all;
const refMap = new Map();
window.__zelkRefMap = refMap;
const seen = new Set();
const elements = [];
outer: for (const root of roots) {
  let matches = [];
  try { matches = root.querySelectorAll(selector); } catch (e) {}
  for (const el of matches) {
    if (elements.length >= MAX_NODES) break outer;
    if (seen.has(el)) continue;
    seen.add(el);
    if (!visible(el)) continue;
    const tag = el.tagName.toLowerCase();
    // The type is page text too: only the letters a kind may hold.
    const type = String(el.getAttribute('type') || '').toLowerCase().replace(/[^a-z0-9_-]/g, '');
    const role = el.getAttribute('role') || '';
    const aria = zelkClean(el.getAttribute('aria-label') || el.getAttribute('title') || '', 80);
    const placeholder = zelkClean(el.getAttribute('placeholder') || '', 60);
    const text = zelkClean(el.innerText || el.textContent || '', 90);
    let value = '';
    if (tag === 'input' || tag === 'textarea' || tag === 'select') {
      if (tag === 'input' && type === 'password') value = el.value ? '\u2022\u2022\u2022\u2022' : '';
      else value = zelkClean(el.value, 60);
    }
    const editable = el.isContentEditable || el.getAttribute('contenteditable') === 'true';
    const label = aria || text || placeholder || el.getAttribute('data-testid') || '';
    if (!label && !(tag === 'input' || tag === 'textarea' || editable)) continue;
    const ref = '@e' + (elements.length + 1);
    refMap.set(ref, el);
    let kind = tag;
    if (editable || role === 'textbox') kind = 'textbox';
    else if (role === 'button') kind = 'button';
    else if (tag === 'input' && type) kind = 'input:' + type;
    const parts = [ref, '[' + kind + ']'];
    if (label) parts.push(quoted(label));
    if (value) parts.push('val=' + quoted(value));
    if (el.disabled || el.getAttribute('aria-disabled') === 'true') parts.push('(disabled)');
    elements.push(parts.join(' '));
  }
}
const main = document.querySelector('main, [role="main"], #main') || document.body;
const lines = String(zelkWithoutRing(() => main && main.innerText) || '').split('\n').map((l) => l.replace(/\s+/g, ' ').trim())
  .filter((l) => l);
let pageText = lines.join('\n');
if (pageText.length > MAX_TEXT) pageText = pageText.slice(0, MAX_TEXT) + '\n\u2026[truncated]';
const url = String(location.href || '');
const title = document.title || '';
const previous = window.__zelkLastSnapshot;
window.__zelkLastSnapshot = { url: url, title: title, elements: elements, lines: lines };
if (DIFF && previous && previous.url === url) {
  const before = new Set(previous.elements);
  const now = new Set(elements);
  const addedElements = elements.filter((line) => !before.has(line));
  const removedCount = previous.elements.filter((line) => !now.has(line)).length;
  const oldLines = new Set(previous.lines);
  let addedText = lines.filter((line) => !oldLines.has(line)).join('\n');
  if (addedText.length > MAX_TEXT) addedText = addedText.slice(addedText.length - MAX_TEXT);
  const unchanged = addedElements.length === 0 && removedCount === 0 && addedText === '' && previous.title === title;
  return JSON.stringify({ ok: true, isDiff: true, unchanged: unchanged, title: title, url: url,
    nodeCount: elements.length, addedElements: addedElements, removedCount: removedCount, addedText: addedText });
}
return JSON.stringify({ ok: true, isDiff: false, title: title, url: url, nodeCount: elements.length,
  elements: elements, text: pageText });
