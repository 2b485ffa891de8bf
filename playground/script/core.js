// ---- the page's helpers and the module's functions ---------------------------------------
const $ = (id) => document.getElementById(id);

const statusLine = $('status'), errorLine = $('error');
function say(text) { statusLine.textContent = text; }
function showError(error) {
  errorLine.hidden = false;
  errorLine.textContent = String(error && error.message ? error.message : error);
}
function clearError() { errorLine.hidden = true; errorLine.textContent = ''; }

// The module's functions. A command's outcome is read back with gh_status: a
// command that fails throws its words. A reader hands back JSON.
function bind(m) {
  const status = () => m.ccall('gh_status', 'string', [], []);
  const command = (name, types) => (...args) => {
    m.ccall(name, null, types, args);
    const s = status();
    if (s) throw new Error(s);
  };
  const read = (name) => () => JSON.parse(m.ccall(name, 'string', [], []));
  const text = (name, types) => (...args) => {
    const t = m.ccall(name, 'string', types, args);
    const s = status();
    if (s) throw new Error(s);
    return t;
  };
  return {
    demo: () => m.ccall('gh_demo_scenario', 'string', [], []),
    load: command('gh_load', ['string', 'string']),
    step: command('gh_step', ['number']),
    finish: command('gh_finish', []),
    target: command('gh_target', ['string']),
    mount: command('gh_mount', ['string']),
    whistle: command('gh_whistle', []),
    prompt: command('gh_prompt', ['string']),
    movePlayer: command('gh_move_player', ['number', 'number', 'number']),
    camp: command('gh_camp', ['string']),
    completeMission: command('gh_complete_mission', ['string']),
    setPed: command('gh_set_ped', ['string', 'number', 'number', 'number', 'number', 'number', 'number']),
    takeOver: command('gh_take_over', []),
    gameReload: command('gh_game_reload', []),
    moduleReload: command('gh_module_reload', []),
    save: text('gh_save', ['number']),
    withSettings: text('gh_with_settings', ['string', 'number']),
    lines: read('gh_lines'),
    state: read('gh_state'),
    scenario: read('gh_scenario'),
    actors: read('gh_actors'),
    positions: read('gh_positions'),
    player: read('gh_player'),
    view: read('gh_view'),
  };
}
