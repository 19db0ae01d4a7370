// Where a key press would land, and whether that is a message composer (Enter there sends).
const el = document.activeElement && document.activeElement !== document.body ? document.activeElement : null;
if (!el) return JSON.stringify({ ok: true, found: false, tag: '', label: '', composer: false });
const tag = el.tagName.toLowerCase();
const composer = tag === 'textarea' || el.isContentEditable || el.getAttribute('role') === 'textbox' ||
  el.matches('[data-testid="conversation-compose-box-input"], #editable-message-text');
const label = zelkCut(el.getAttribute('aria-label') || el.getAttribute('placeholder') || el.innerText || '', 80);
return JSON.stringify({ ok: true, found: true, tag: tag, label: label, composer: composer });
