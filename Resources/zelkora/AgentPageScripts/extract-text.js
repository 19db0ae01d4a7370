const root = document.querySelector('#main, main, [role="main"], .messages-layout, [data-testid="conversation-panel-messages"]') ||
  document.body;
let text = String(zelkWithoutRing(() => root && root.innerText) || '').split('\n').map((l) => l.replace(/\s+/g, ' ').trim())
  .filter((l) => l).join('\n');
// The end of the page is kept: that is where new messages appear.
if (text.length > MAX) text = text.slice(text.length - MAX);
return JSON.stringify({ ok: true, title: document.title || '', url: String(location.href || ''), text: text });
