// The first of the usual message panes that really scrolls; a pane that does not (a plain
// <main> on a page that scrolls as a whole) would leave every scroll without effect.
function scrolls(el) {
  try {
    const overflow = getComputedStyle(el).overflowY;
    return el.scrollHeight > el.clientHeight + 1 && (overflow === 'auto' || overflow === 'scroll' || overflow === 'overlay');
  } catch (e) {
    return false;
  }
}
const panes = ['[data-testid="conversation-panel-messages"]', '.MessageList', '[role="main"]', 'main']
  .map((selector) => document.querySelector(selector)).filter((el) => el);
const scroller = panes.find(scrolls) || document.scrollingElement || document.documentElement;
if (!scroller) return JSON.stringify({ ok: false, error: 'No scrollable container' });
try {
  if (DIR === 'top') scroller.scrollTo({ top: 0, behavior: 'instant' });
  else if (DIR === 'bottom') scroller.scrollTo({ top: scroller.scrollHeight, behavior: 'instant' });
  else if (DIR === 'up') scroller.scrollBy({ top: -PX, behavior: 'instant' });
  else scroller.scrollBy({ top: PX, behavior: 'instant' });
} catch (e) {}
const range = Math.max(1, scroller.scrollHeight - scroller.clientHeight);
return JSON.stringify({ ok: true, direction: DIR, progressPercent: Math.round(scroller.scrollTop / range * 100) });
