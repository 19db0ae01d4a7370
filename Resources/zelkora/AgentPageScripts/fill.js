let el = zelkFind(TARGET);
if (!el) {
  const composers = ['footer [contenteditable="true"][role="textbox"]', '[data-testid="conversation-compose-box-input"]',
    '#editable-message-text', '[role="textbox"][contenteditable="true"]', 'textarea', 'input[type="text"]',
    'input[type="search"]'];
  for (const selector of composers) {
    el = document.querySelector(selector);
    if (el) break;
  }
}
if (!el) return JSON.stringify({ ok: false, error: 'Input element not found: ' + TARGET });
try { el.scrollIntoView({ block: 'center', behavior: 'instant' }); } catch (e) {}
try { el.focus(); } catch (e) {}
zelkRing(el, BADGE || 'Draft');
const tag = el.tagName.toLowerCase();
if (el.isContentEditable) {
  try {
    const selection = window.getSelection();
    const range = document.createRange();
    range.selectNodeContents(el);
    selection.removeAllRanges();
    selection.addRange(range);
    if (!document.execCommand('insertText', false, VALUE)) {
      el.textContent = VALUE;
      el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: VALUE }));
    }
  } catch (e) {
    el.textContent = VALUE;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }
  return JSON.stringify({ ok: true, mode: 'contenteditable', length: VALUE.length });
}
if (tag === 'input' || tag === 'textarea') {
  const proto = tag === 'input' ? HTMLInputElement.prototype : HTMLTextAreaElement.prototype;
  const descriptor = Object.getOwnPropertyDescriptor(proto, 'value');
  // The element type's own setter, so that frameworks that watch the instance's value notice.
  if (descriptor && descriptor.set) descriptor.set.call(el, VALUE); else el.value = VALUE;
  el.dispatchEvent(new Event('input', { bubbles: true }));
  el.dispatchEvent(new Event('change', { bubbles: true }));
  const result = { ok: true, mode: tag, length: VALUE.length };
  // Tells the host that the value is a secret, so that no step record shows it.
  if (tag === 'input' && String(el.getAttribute('type') || '').toLowerCase() === 'password') result.secret = true;
  return JSON.stringify(result);
}
return JSON.stringify({ ok: false, error: 'Target is not an editable field (' + tag + ')' });
